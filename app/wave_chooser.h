// The platform's file chooser, as a slot's "..." button opens it.
#pragma once

// 1 when the operator confirmed a file (then `path`, 260 bytes, holds it), else 0.
int ChooseWaveFile(char* path, const char* filter);
