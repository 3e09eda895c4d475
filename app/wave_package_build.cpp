// The package build as the dialog runs it: the paths come from the path edits,
// the files are read with the platform's file calls, and the three fixed areas
// are the process's g_fileBuffer and g_sendBuffer and the dialog's m_package.
#include <windows.h>

#include <cstdint>

#include "WaveSettingDlg.h"
#include "app_globals.h"
#include "slot_controls.h"
#include "wave_extract.h"
#include "wave_path_size.h"

namespace {

// The path edit is read into 256 bytes: a path of record longer than 255
// characters is cut here, not refused.
constexpr int kBuildPathSize = 256;

// The slot files as the path edits name them at the click.
class DialogSlotFiles : public wavebuild::SlotFiles {
public:
    explicit DialogSlotFiles(CWaveSettingDlg& dialog) : dialog_(dialog) {
        for (int slot = 0; slot < SLOT_COUNT; ++slot) {
            dialog_.GetDlgItemText(kSlots[slot].pathEditId, paths_[slot], kBuildPathSize);
        }
    }

    uint32_t fileSize(int slot) override { return GetWaveFileSize(paths_[slot]); }

    bool readFile(int slot, unsigned char* buffer, uint32_t count) override {
        return dialog_.ReadFileBytes(paths_[slot], buffer, 0, static_cast<long>(count)) == 1;
    }

private:
    CWaveSettingDlg& dialog_;
    char paths_[SLOT_COUNT][kBuildPathSize] = {};
};

}  // namespace

unsigned long CWaveSettingDlg::BuildWavePackage() {
    DialogSlotFiles files(*this);
    return wavebuild::buildPackage(files, {g_fileBuffer, m_package, g_sendBuffer});
}

int CWaveSettingDlg::ReadFileBytes(const char* path, void* buffer, long offset, long count) {
    const HFILE file = ::_lopen(path, OF_READ);
    if (file == HFILE_ERROR) return 0;
    ::_llseek(file, offset, FILE_BEGIN);
    const long got = ::_hread(file, buffer, count);
    ::_lclose(file);
    return got == count ? 1 : 0;
}
