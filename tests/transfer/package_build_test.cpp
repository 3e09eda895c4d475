// The package build's portable core against WAV files written to a temporary
// folder: what the terminal receives for each kind of slot file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "wav_fixtures.h"
#include "wave_extract.h"

namespace {

namespace fs = std::filesystem;
using wavefix::Bytes;

// Six presence flags of one byte each, then six 16-bit lengths: 6 + 6 * 2 = 18. The blocks follow
// directly after.
constexpr size_t kHeaderSize = 18;
// Must differ from zero, or a send area that was left uncleared would pass the comparison with
// zeros.
constexpr uint8_t kSendFill = 0xEE;

// Slot files read from the paths given, as the dialog reads its path edits.
class PathSlotFiles : public wavebuild::SlotFiles {
public:
    explicit PathSlotFiles(const std::array<std::string, 6>& paths) : paths_(paths) {}

    // A path that names no file gives size 0 instead of an exception. A size above 32 bits is
    // capped, because a plain cast would wrap: a file of exactly 4 GiB would come out as 0 and
    // look empty.
    uint32_t fileSize(int slot) override {
        std::error_code error;
        const auto size = fs::file_size(paths_[slot], error);
        if (error) return 0;
        return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
    }

    // A short read counts as a failure, so a file that shrank after fileSize() was asked is
    // reported as unreadable. With a count of 0 the result is true as long as the file opens.
    bool readFile(int slot, unsigned char* buffer, uint32_t count) override {
        std::FILE* file = std::fopen(paths_[slot].c_str(), "rb");
        if (file == nullptr) return false;
        const size_t got = std::fread(buffer, 1, count, file);
        std::fclose(file);
        return got == count;
    }

private:
    std::array<std::string, 6> paths_;
};

// The three fixed areas at their exact sizes, so that AddressSanitizer sees
// any access beyond them; the send area starts dirty to show it is cleared.
struct Areas {
    Bytes file = Bytes(slots::kFileAreaSize, 0x5A);
    Bytes package = Bytes(slots::kPackageAreaSize, 0xCC);
    Bytes send = Bytes(slots::kSendAreaSize, kSendFill);

    // The pointers lead into this object's own buffers, so the view must not outlive it and the
    // buffers must not be resized while it is in use.
    wavebuild::BuildAreas view() { return {file.data(), package.data(), send.data()}; }
};

// Where the first difference lies, rather than two dumps of 100 KB.
::testing::AssertionResult sameBytes(const Bytes& expected, const uint8_t* actual, size_t size) {
    // Checked before a byte of `actual` is read: `actual` is a bare pointer, so a wrong size
    // reported by the build must end here and not in a read past its area. It also keeps the index
    // below valid for `expected`.
    if (expected.size() != size) {
        return ::testing::AssertionFailure()
               << "expected " << expected.size() << " bytes, got " << size;
    }
    for (size_t i = 0; i < size; ++i) {
        if (expected[i] != actual[i]) {
            return ::testing::AssertionFailure()
                   << "first difference at offset " << i << ": expected "
                   << static_cast<int>(expected[i]) << ", got " << static_cast<int>(actual[i]);
        }
    }
    return ::testing::AssertionSuccess();
}

// One slot: the file as it stands at the click, and what the package holds.
struct Slot {
    // `file` is what gets written to disk, `block` is what the build should make of it. The two
    // are stated separately so that cut, padded and absent files can be described.
    Bytes file;
    Bytes block;
    uint8_t present = 1;
    bool deleted = false;  // the path names no file any more
    int sameFileAs = -1;   // the path of an earlier slot
};

Slot present(const Bytes& file, const Bytes& block) { return {file, block, 1, false, -1}; }
// The file is written and exists, yet no block may come of it; deleted() below expects the same
// result without writing a file at all. In both the empty block makes the expected length 0.
Slot absent(const Bytes& file) { return {file, {}, 0, false, -1}; }
Slot deleted() { return {{}, {}, 0, true, -1}; }
// `slot` must be lower than the index this entry stands at, since the test fills the paths in
// ascending order and copies the earlier one.
Slot sameAs(int slot, const Bytes& block) { return {{}, block, 1, false, slot}; }

struct BuildCase {
    const char* name;
    std::array<Slot, 6> slots;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BuildCase. Without it a failing case would be printed as a dump of the object's bytes.
void PrintTo(const BuildCase& c, std::ostream* out) { *out << c.name; }

Bytes pcm(size_t count, uint8_t seed) { return wavefix::wav(wavefix::samples(count, seed)); }

Slot pcmSlot(size_t count, uint8_t seed) {
    return present(pcm(count, seed), wavefix::samples(count, seed));
}

// Separates the length written in the file from the bytes that are really there: 100 samples with
// a stated length of 300 should yield those 100 bytes and then 200 zeros.
Bytes withStatedLength(const Bytes& data, uint32_t stated) {
    wavefix::WavShape shape;
    shape.statesOwnLength = false;
    shape.statedLength = stated;
    return wavefix::wav(data, shape);
}

// A WAV file whose "data" tag is spelled otherwise, so that none is left.
Bytes withoutTag(const Bytes& data) {
    Bytes file = wavefix::wav(data);
    // The whole file is scanned, samples included, because a tag among the samples would be found
    // as well. Writing the bound as `i + 4 <= size` avoids the unsigned wrap that `size - 4` would
    // have for a file under four bytes.
    for (size_t i = 0; i + 4 <= file.size(); ++i) {
        if (file[i] == 'd' && file[i + 1] == 'a' && file[i + 2] == 't' && file[i + 3] == 'a') {
            file[i + 3] = '!';
        }
    }
    return file;
}

// A file of `size` bytes, no tag anywhere, "data" + `after` written at `at`.
Bytes tagAt(size_t size, size_t at, const Bytes& after) {
    // The filler byte is none of the tag's letters, so it can neither form a tag nor complete a
    // partial one.
    Bytes file(size, 0x11);
    const Bytes tag = {'d', 'a', 't', 'a'};
    const Bytes placed = wavefix::concat(tag, after);
    // Bytes that would land past the end are dropped instead of making the file longer, so `size`
    // holds whatever `at` is.
    for (size_t i = 0; i < placed.size() && at + i < size; ++i) file[at + i] = placed[i];
    return file;
}

// The range is not checked: `from + count` must not exceed the size.
Bytes slice(const Bytes& bytes, size_t from, size_t count) {
    return Bytes(bytes.begin() + from, bytes.begin() + from + count);
}

const Bytes kHello = {'h', 'e', 'l', 'l', 'o'};
const Bytes kLengthFive = {5, 0, 0, 0};
const Bytes kLength65535 = {0xFF, 0xFF, 0, 0};
const size_t kArea = slots::kFileAreaSize;
// The tag takes the area's bytes from kArea - 12 and the length field those from kArea - 8, which
// leaves four data bytes inside the area. With a stated length of 65535 the block is those four
// bytes and 65531 zeros, although the file itself goes on for 13568 bytes more.
const Bytes kGrownFile = tagAt(kArea + 13568, kArea - 12, kLength65535);

const std::vector<BuildCase>& buildCases() {
    // Some expectations need working out. In the list chunk case the first "data" stands in the
    // chunk's text, followed by the length 5, so the block is "hello" and the real samples are
    // ignored. A stated 0x12345678 is cut to 65535, hence 100 samples and 65435 zeros. For grown
    // files, a tag at kArea - 2 is only half inside the area and the slot is absent; at kArea - 4
    // the tag is whole but its length field lies outside and reads as 0, so the slot is present
    // and empty.
    static const std::vector<BuildCase> cases = {
        {"SixPcmFiles",
         {pcmSlot(1000, 1), pcmSlot(2000, 2), pcmSlot(3000, 3), pcmSlot(1500, 4), pcmSlot(2500, 5),
          pcmSlot(4000, 6)}},
        {"DeletedFileLeavesNoGap",
         {pcmSlot(100, 1), pcmSlot(200, 2), deleted(), pcmSlot(300, 4), deleted(),
          pcmSlot(400, 6)}},
        {"AllFilesDeleted", {deleted(), deleted(), deleted(), deleted(), deleted(), deleted()}},
        {"TagInsideListChunkComesFirst",
         {present(wavefix::wav(wavefix::samples(600, 9), {wavefix::listChunkMentioningData(
                                                              wavefix::concat(kLengthFive, kHello)),
                                                          true, 0}),
                  kHello),
          pcmSlot(10, 2), pcmSlot(10, 3), pcmSlot(10, 4), pcmSlot(10, 5), pcmSlot(10, 6)}},
        {"StatedLengthPastFileIsPaddedWithZeros",
         {present(withStatedLength(wavefix::samples(100, 7), 300),
                  wavefix::concat(wavefix::samples(100, 7), wavefix::zeros(200))),
          present(withStatedLength({}, 65535), wavefix::zeros(65535)), pcmSlot(10, 3),
          pcmSlot(10, 4), pcmSlot(10, 5), pcmSlot(10, 6)}},
        {"StatedLengthOver65535IsCut",
         {present(pcm(70000, 1), wavefix::samples(65535, 1)),
          present(withStatedLength(wavefix::samples(100, 2), 0x12345678),
                  wavefix::concat(wavefix::samples(100, 2), wavefix::zeros(65435))),
          present(withStatedLength(wavefix::samples(65536, 3), 65536), wavefix::samples(65535, 3)),
          pcmSlot(10, 4), pcmSlot(10, 5), pcmSlot(10, 6)}},
        {"FileLongerThan16BitsIsReadWhole",
         {present(pcm(65600, 5), wavefix::samples(65535, 5)),
          present(withStatedLength(wavefix::samples(65500, 6), 65500), wavefix::samples(65500, 6)),
          pcmSlot(1, 3), pcmSlot(1, 4), pcmSlot(1, 5), pcmSlot(1, 6)}},
        {"NoTagOrEmptyFileIsAbsent",
         {absent(withoutTag(wavefix::samples(500, 1))), absent({}),
          absent({'R', 'I', 'F', 'F', 'd', 'a', 't'}), pcmSlot(20, 4), absent({'d', 'a', 't'}),
          pcmSlot(20, 6)}},
        {"EmptyDataChunkIsPresentAndEmpty",
         {present(wavefix::wav({}), {}), present({'d', 'a', 't', 'a'}, {}), pcmSlot(30, 3),
          present(wavefix::wav({}), {}), pcmSlot(30, 5), present(wavefix::wav({}), {})}},
        {"SameFileInSeveralSlots",
         {pcmSlot(700, 1), sameAs(0, wavefix::samples(700, 1)), pcmSlot(50, 3),
          sameAs(0, wavefix::samples(700, 1)), sameAs(2, wavefix::samples(50, 3)),
          sameAs(0, wavefix::samples(700, 1))}},
        {"FileGrownPastTheArea",
         {present(kGrownFile,
                  wavefix::concat(slice(kGrownFile, kArea - 4, 4), wavefix::zeros(65531))),
          absent(tagAt(kArea + 100, kArea, kLengthFive)),
          absent(tagAt(kArea + 100, kArea - 2, kLengthFive)),
          present(tagAt(kArea + 100, kArea - 4, kLengthFive), {}),
          present(tagAt(kArea, kArea - 4, {}), {}), pcmSlot(10, 6)}},
    };
    return cases;
}

class PackageBuild : public ::testing::TestWithParam<BuildCase> {
protected:
    const fixture::TempDir folder_{"build"};
};

TEST_P(PackageBuild, PackageHoldsTheExpectedBlocks) {
    const BuildCase& c = GetParam();
    std::array<std::string, 6> paths;
    std::array<uint8_t, 6> flags{};
    std::array<uint16_t, 6> lengths{};
    std::vector<Bytes> blocks;
    for (int k = 0; k < 6; ++k) {
        const Slot& slot = c.slots[k];
        paths[k] = slot.sameFileAs >= 0 ? paths[slot.sameFileAs]
                                        : folder_.localFile("slot" + std::to_string(k) + ".wav");
        if (slot.sameFileAs < 0 && !slot.deleted) {
            ASSERT_TRUE(wavefix::writeFile(paths[k], slot.file));
        }
        flags[k] = slot.present;
        lengths[k] = static_cast<uint16_t>(slot.block.size());
        blocks.push_back(slot.block);
    }
    const Bytes expected = wavefix::package(wavefix::header(flags, lengths), blocks);

    PathSlotFiles files(paths);
    Areas areas;
    const uint32_t total = wavebuild::buildPackage(files, areas.view());

    EXPECT_EQ(expected.size() - kHeaderSize, total);
    EXPECT_TRUE(sameBytes(expected, areas.package.data(), kHeaderSize + total));
    EXPECT_TRUE(sameBytes(expected, areas.send.data(), kHeaderSize + total));
    const Bytes rest = wavefix::zeros(slots::kSendAreaSize - kHeaderSize - total);
    EXPECT_TRUE(sameBytes(rest, areas.send.data() + kHeaderSize + total, rest.size()))
        << "the send area past the package is cleared";
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(SlotFiles, PackageBuild, ::testing::ValuesIn(buildCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The header spelled out once for six ordinary files, independent of the
// helpers that build the expectations above.
TEST(PackageHeader, SixFilesGiveSixFlagsAndLittleEndianLengths) {
    const fixture::TempDir folder("build");
    const std::array<size_t, 6> sizes = {1000, 2000, 3000, 1500, 2500, 4000};
    std::array<std::string, 6> paths;
    for (int k = 0; k < 6; ++k) {
        paths[k] = folder.localFile("p" + std::to_string(k) + ".wav");
        ASSERT_TRUE(wavefix::writeFile(paths[k], pcm(sizes[k], static_cast<uint8_t>(k))));
    }
    PathSlotFiles files(paths);
    Areas areas;
    EXPECT_EQ(14000u, wavebuild::buildPackage(files, areas.view()));
    const Bytes head = {1,    1,    1,    1,    1,    1,    0xE8, 0x03, 0xD0,
                        0x07, 0xB8, 0x0B, 0xDC, 0x05, 0xC4, 0x09, 0xA0, 0x0F};
    EXPECT_TRUE(sameBytes(head, areas.send.data(), kHeaderSize));
    EXPECT_TRUE(sameBytes(wavefix::samples(1000, 0), areas.send.data() + 18, 1000));
    EXPECT_TRUE(sameBytes(wavefix::samples(4000, 5), areas.send.data() + 18 + 10000, 4000));
}

// A slot whose read comes up short (the file shrank between the size and the
// read) is absent, like a deleted one.
class ShortReadFiles : public wavebuild::SlotFiles {
public:
    uint32_t fileSize(int) override { return 64; }
    // The buffer receives a complete file for slot 1 as well, so the false result alone can make
    // that slot absent. A build that ignored the result would find a usable block there.
    bool readFile(int slot, unsigned char* buffer, uint32_t) override {
        const Bytes file = wavefix::wav({1, 2, 3});
        std::copy(file.begin(), file.end(), buffer);
        return slot != 1;
    }
};

TEST(PackageHeader, ShortReadMarksSlotAbsent) {
    ShortReadFiles files;
    Areas areas;
    // Five slots of three bytes each; slot 1 adds nothing, and its flag and length are both 0 in
    // the header below.
    EXPECT_EQ(15u, wavebuild::buildPackage(files, areas.view()));
    const Bytes head = {1, 0, 1, 1, 1, 1, 3, 0, 0, 0, 3, 0, 3, 0, 3, 0, 3, 0};
    EXPECT_TRUE(sameBytes(head, areas.package.data(), kHeaderSize));
}

// `expected` is the offset just past the tag, or 0 for none; the two cannot be confused, as the
// earliest possible match ends at 4. The length is stated separately because it may be shorter
// than the text, negative, or reach past an embedded zero byte.
struct TagCase {
    const char* bytes;
    int length;
    int expected;
};

// "ddata" checks that a failed match at the first d does not swallow the second one, and
// "datadata" that the first tag wins with 4, not 8. "abcdata" within 6 gives 0 because the last
// letter lies outside the length.
TEST(FindDataTag, FirstWholeTagWithinTheLength) {
    const TagCase cases[] = {
        {"data", 4, 4},       {"xdata", 5, 5},
        {"ddata", 5, 5},      {"dat", 3, 0},
        {"", 0, 0},           {"data", 0, 0},
        {"data", -1, 0},      {"abcdata", 6, 0},
        {"abcdata", 7, 7},    {"datadata", 8, 4},
        {"DATA data", 9, 9},  {"dxtadata", 8, 8},
        {"da\0tadata", 9, 9}, {"list data chunk", 15, 9},
    };
    for (const TagCase& c : cases) {
        EXPECT_EQ(c.expected,
                  wavebuild::findDataTag(reinterpret_cast<const unsigned char*>(c.bytes), c.length))
            << "\"" << c.bytes << "\" within " << c.length;
    }
    // A null buffer gives 0 even when a length is claimed for it.
    EXPECT_EQ(0, wavebuild::findDataTag(nullptr, 10));
}

// Bytes past the end count as zero: offset 2 of 5 finds 34 12 AB and one missing byte, giving
// 0x00AB1234. The last offset is near the top of 32 bits, where adding 2 wraps to 0; a bounds
// check done after such an addition would wrongly pick up the first bytes.
TEST(ReadLengthField, LittleEndianAndZeroPastTheArea) {
    const unsigned char bytes[] = {0x78, 0x56, 0x34, 0x12, 0xAB};
    EXPECT_EQ(0x12345678u, wavebuild::readLengthField(bytes, 5, 0));
    EXPECT_EQ(0xAB123456u, wavebuild::readLengthField(bytes, 5, 1));
    EXPECT_EQ(0x00AB1234u, wavebuild::readLengthField(bytes, 5, 2));
    EXPECT_EQ(0x000000ABu, wavebuild::readLengthField(bytes, 5, 4));
    EXPECT_EQ(0u, wavebuild::readLengthField(bytes, 5, 5));
    EXPECT_EQ(0u, wavebuild::readLengthField(bytes, 5, 0xFFFFFFFE));
}

// 786432 is the size of the file area. The sizes around 65536 show that the count is not cut to 16
// bits, and those around 786432 that the cap begins exactly at the area's end.
TEST(FileReadCount, WholeFileUpToTheArea) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0},           {1, 1},           {65535, 65535},   {65536, 65536},
        {786431, 786431}, {786432, 786432}, {786433, 786432}, {0xFFFFFFFF, 786432},
    };
    for (const auto& [size, count] : cases) {
        EXPECT_EQ(count, wavebuild::fileReadCount(size)) << "file of " << size << " bytes";
    }
}

}  // namespace
