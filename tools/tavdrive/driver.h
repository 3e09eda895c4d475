// Steps of tavdrive. Each finds the Tavrolin main dialog among the top-level
// windows (a dialog holding the "Write" button and the auto-play box), acts on
// it, prints one line and returns false, after saying why, when it failed.
#pragma once

namespace tavdrive {

bool WaitDialog(int timeoutMs);
bool Click(int controlId);
bool PrintText(int controlId);
bool PrintCaption();
bool WaitText(int controlId, const char* expectedUtf8, int timeoutMs);
bool WaitCaptionPercent(int timeoutMs);
bool AnswerBox(int timeoutMs);
bool Close();
bool WaitGone(int timeoutMs);

}  // namespace tavdrive
