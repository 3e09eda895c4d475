// How a run's report page looks, on screen and on A4 paper: the style sheet
// the page carries inline, so that it needs nothing from elsewhere.
#pragma once

namespace tavctl {

// The body of the page's <style> element. Each outcome's colour is keyed by
// the classes "ok", "uncertain", "failed" and "idle" of its row.
extern const char* const kReportPageStyle;

}  // namespace tavctl
