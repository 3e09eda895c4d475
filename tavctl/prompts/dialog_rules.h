// What the dialog decides about a prompt file, taken from the dialog's own
// code so that tavctl and the dialog cannot disagree: the size rule of a
// slot, the file size as the dialog measures it, and the package build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialog_file_size.h"
#include "wave_package.h"

namespace tavctl {

// True when a slot accepts a file of `size` bytes (1 to 786432).
bool dialogAcceptsSize(unsigned long size);

// Largest file a slot accepts.
unsigned long dialogLargestFile();

// What the package build makes of up to six files, in slot order; missing
// paths (fewer than six) are absent slots. Built by the dialog's builder in
// areas of the dialog's sizes.
struct BuiltPackage {
    wavepkg::Header header;
    std::vector<uint8_t> bytes;  // the package as it is sent, header included
};
BuiltPackage buildDialogPackage(const std::vector<std::string>& paths);

}  // namespace tavctl
