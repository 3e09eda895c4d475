// tavdrive: drives a running Tavrolin dialog from outside its process, as an
// operator would, for the demo and the black-box tests. Each argument group is
// one step; steps run in order and each prints one line. Exits 0 when every
// step succeeded, 1 on the first failure (with what was expected and seen),
// 2 on bad usage.
//
//   wait-dialog MS            wait until the main dialog exists
//   click ID                  press a button (or tick/clear a check box)
//   text ID                   print a control's text
//   caption                   print the dialog's caption
//   wait-text ID TEXT MS      wait until a control shows TEXT
//   wait-caption-percent MS   wait until the caption shows a percentage
//   answer-box MS             wait for a message box, print its text, press OK
//   close                     send the close request (as the close box does)
//   wait-gone MS              wait until the dialog has gone
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver.h"

namespace {

int usage() {
    std::fputs(
        "usage: tavdrive STEP...\n"
        "steps: wait-dialog MS | click ID | text ID | caption | wait-text ID TEXT MS |\n"
        "       wait-caption-percent MS | answer-box MS | close | wait-gone MS\n",
        stderr);
    return 2;
}

struct Step {
    const char* name;
    int argCount;
    bool (*run)(char** args);
};

const Step kSteps[] = {
    {"wait-dialog", 1, [](char** a) { return tavdrive::WaitDialog(std::atoi(a[0])); }},
    {"click", 1, [](char** a) { return tavdrive::Click(std::atoi(a[0])); }},
    {"text", 1, [](char** a) { return tavdrive::PrintText(std::atoi(a[0])); }},
    {"caption", 0, [](char**) { return tavdrive::PrintCaption(); }},
    {"wait-text", 3,
     [](char** a) { return tavdrive::WaitText(std::atoi(a[0]), a[1], std::atoi(a[2])); }},
    {"wait-caption-percent", 1,
     [](char** a) { return tavdrive::WaitCaptionPercent(std::atoi(a[0])); }},
    {"answer-box", 1, [](char** a) { return tavdrive::AnswerBox(std::atoi(a[0])); }},
    {"close", 0, [](char**) { return tavdrive::Close(); }},
    {"wait-gone", 1, [](char** a) { return tavdrive::WaitGone(std::atoi(a[0])); }},
};

const Step* FindStep(const char* name) {
    for (const Step& step : kSteps) {
        if (std::strcmp(step.name, name) == 0) return &step;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    for (int i = 1; i < argc;) {
        const Step* step = FindStep(argv[i]);
        if (step == nullptr || i + step->argCount >= argc) return usage();
        if (!step->run(argv + i + 1)) return 1;
        std::fflush(stdout);
        i += 1 + step->argCount;
    }
    return 0;
}
