/*
 * Streams float samples through libsoxr and holds the output to the length that resampledLength()
 * gives for the input so far. push() raises the input count before process() works out from it
 * what is due, and finish() drains libsoxr and fills any shortfall with silence.
 */
#include "soxr_resampler.h"

#include <soxr.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace audio {
namespace {

constexpr size_t kScratchSamples = 8192;

}  // namespace

SoxrResampler::SoxrResampler(uint32_t inputRate, uint32_t outputRate)
    : inputRate_(inputRate), outputRate_(outputRate), scratch_(kScratchSamples) {
    soxr_error_t error = nullptr;
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_ = soxr_create(inputRate, outputRate, 1, &error, nullptr, &quality, nullptr);
    if (error != nullptr) {
        throw std::runtime_error(std::string("the resampler cannot start: ") + error);
    }
}

SoxrResampler::~SoxrResampler() { soxr_delete(soxr_); }

void SoxrResampler::process(const float* input, size_t count, std::vector<float>& out) {
    // Past resampledLength(), libsoxr's tail is dropped.
    const uint64_t due = resampledLength(inputCount_, inputRate_, outputRate_);
    for (;;) {
        size_t used = 0;
        size_t made = 0;
        soxr_error_t error =
            soxr_process(soxr_, input, count, &used, scratch_.data(), scratch_.size(), &made);
        if (error != nullptr) throw std::runtime_error(std::string("resampling failed: ") + error);
        // With 8000 due, 7990 produced and 50 made, 10 are kept; once nothing more is due, the
        // test avoids an unsigned wrap.
        const uint64_t keep = std::min<uint64_t>(made, due > produced_ ? due - produced_ : 0);
        out.insert(out.end(), scratch_.begin(),
                   scratch_.begin() + static_cast<std::ptrdiff_t>(keep));
        produced_ += keep;
        if (input != nullptr) {
            input += used;
            count -= used;
            // A full scratch buffer may mean that more output is waiting, so the loop goes on even
            // with the input used up.
            if (count == 0 && made < scratch_.size()) return;
        } else if (made == 0) {
            return;
        }
    }
}

void SoxrResampler::push(const float* input, size_t count, std::vector<float>& out) {
    inputCount_ += count;
    // An empty push stops here, since a null input would tell libsoxr that the stream has ended.
    if (count > 0) process(input, count, out);
}

void SoxrResampler::finish(std::vector<float>& out) {
    process(nullptr, 0, out);
    const uint64_t total = resampledLength(inputCount_, inputRate_, outputRate_);
    if (produced_ < total) out.insert(out.end(), static_cast<size_t>(total - produced_), 0.0f);
    produced_ = total;
}

}  // namespace audio
