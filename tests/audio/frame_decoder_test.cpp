// Frames of each sample format into mono values: the extremes of each width,
// the sign of 24-bit samples, stereo averaged, float garbage taken as silence.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "frame_decoder.h"

namespace {

using audio::PcmLayout;
using audio::SampleKind;

// Bits come before channels, and both are uint16_t, so a swap would compile: 16, 2 means 16-bit
// stereo.
PcmLayout layout(SampleKind kind, uint16_t bits, uint16_t channels) {
    PcmLayout l;
    l.kind = kind;
    l.containerBits = bits;
    l.channels = channels;
    return l;
}

std::vector<uint8_t> floatBytes(float value) {
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

std::vector<uint8_t> doubleBytes(double value) {
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

// `frame` must hold exactly one frame, containerBits / 8 * channels bytes, because decodeFrames is
// given a pointer and a frame count but no length. Six 16-bit channels need 12 bytes.
struct DecodeCase {
    const char* name;
    PcmLayout layout;
    std::vector<uint8_t> frame;
    float value;
};

TEST(FrameDecoder, EachFormatGivesTheValueItHolds) {
    const PcmLayout u8 = layout(SampleKind::UnsignedInteger, 8, 1);
    const PcmLayout s16 = layout(SampleKind::SignedInteger, 16, 1);
    const PcmLayout s24 = layout(SampleKind::SignedInteger, 24, 1);
    const PcmLayout s32 = layout(SampleKind::SignedInteger, 32, 1);
    const PcmLayout f32 = layout(SampleKind::Float, 32, 1);
    const PcmLayout f64 = layout(SampleKind::Float, 64, 1);
    // Integers are scaled by half their range: 8-bit 0xFF is (255 - 128) / 128, and 24-bit
    // 0x400000 is 4194304 / 8388608 = 0.5. Channels are averaged: 0.5 and -0.5 give 0, and two
    // halves among six channels give 1 / 6. Two samples of -32768 add up to -65536, which needs
    // more than 16 bits. Floats past full scale are not clamped, so 3.0 stays 3.0.
    const std::vector<DecodeCase> cases = {
        {"8-bit lowest", u8, {0x00}, -1.0f},
        {"8-bit middle", u8, {0x80}, 0.0f},
        {"8-bit highest", u8, {0xFF}, 127.0f / 128},
        {"16-bit lowest", s16, {0x00, 0x80}, -1.0f},
        {"16-bit highest", s16, {0xFF, 0x7F}, 32767.0f / 32768},
        {"16-bit minus one", s16, {0xFF, 0xFF}, -1.0f / 32768},
        {"24-bit lowest", s24, {0x00, 0x00, 0x80}, -1.0f},
        {"24-bit minus one", s24, {0xFF, 0xFF, 0xFF}, -1.0f / 8388608},
        {"24-bit half", s24, {0x00, 0x00, 0x40}, 0.5f},
        {"32-bit lowest", s32, {0x00, 0x00, 0x00, 0x80}, -1.0f},
        {"32-bit quarter", s32, {0x00, 0x00, 0x00, 0x20}, 0.25f},
        {"float", f32, floatBytes(-0.375f), -0.375f},
        {"float past full scale", f32, floatBytes(3.0f), 3.0f},
        {"float NaN", f32, floatBytes(std::numeric_limits<float>::quiet_NaN()), 0.0f},
        {"float infinity", f32, floatBytes(std::numeric_limits<float>::infinity()), 0.0f},
        {"64-bit float", f64, doubleBytes(-0.375), -0.375f},
        {"64-bit float past full scale", f64, doubleBytes(3.0), 3.0f},
        {"64-bit float NaN", f64, doubleBytes(std::numeric_limits<double>::quiet_NaN()), 0.0f},
        {"six channels averaged",
         layout(SampleKind::SignedInteger, 16, 6),
         {0x00, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x40},
         1.0f / 6},
        {"stereo 16-bit averaged",
         layout(SampleKind::SignedInteger, 16, 2),
         {0x00, 0x40, 0x00, 0xC0},
         0.0f},
        {"stereo full scale stays in range",
         layout(SampleKind::SignedInteger, 16, 2),
         {0x00, 0x80, 0x00, 0x80},
         -1.0f},
        {"stereo 8-bit", layout(SampleKind::UnsignedInteger, 8, 2), {0xC0, 0x80}, 0.25f},
    };
    for (const DecodeCase& c : cases) {
        std::vector<float> out = {42.0f};  // appended to, never cleared
        audio::decodeFrames(c.layout, c.frame.data(), 1, out);
        // Fatal, since out[1] is read below.
        ASSERT_EQ(out.size(), 2u) << c.name;
        EXPECT_EQ(out[0], 42.0f) << c.name;
        // Allows for rounding in the last places. NaN equals nothing, so one that slipped through
        // would fail here.
        EXPECT_FLOAT_EQ(out[1], c.value) << c.name;
    }
}

}  // namespace
