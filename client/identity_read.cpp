// ClientSession::readPackageIdentity: which package the terminal holds, in
// one round trip (package_identity.h). A terminal from before the identity
// read answers it with bad-request, as it answers any read it cannot decode.
#include "client_session.h"
#include "package_identity.h"

namespace proto::client {

long ClientSession::readPackageIdentity(PackageIdentity& out, uint16_t* status,
                                        unsigned timeoutMs) {
    Frame reply;
    const long result = exchange(FrameType::ReadRequest, encode(IdentityReadRequest{}),
                                 timeoutMs == 0 ? kDefaultTimeoutMs : timeoutMs, reply, status);
    if (result != ZQ_OK) return result;
    IdentityReadReply answer;
    if (!decode(reply.payload, answer)) return ZQ_ERR_BAD_REPLY;
    if (status) *status = answer.status;
    if (answer.status != static_cast<uint16_t>(Status::Ok)) return refusalResult(answer.status);
    out = answer.identity;
    return ZQ_OK;
}

}  // namespace proto::client
