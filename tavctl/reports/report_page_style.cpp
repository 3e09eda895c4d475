#include "report_page_style.h"

namespace tavctl {

// Fonts are the reader's own (no font is fetched); colours are also kept on
// paper, where an outcome's badge would otherwise print white; a row never
// splits over two pages, and the table's head repeats on each.
const char* const kReportPageStyle = R"css(
* { box-sizing: border-box; }
body { font: 10.5pt/1.35 system-ui, "DejaVu Sans", "Segoe UI", Arial, sans-serif; color: #1b1b1b;
       max-width: 64em; margin: 2em auto; padding: 0 1.5em; }
h1 { font-size: 17pt; margin: 0 0 .4em; }
h2 { font-size: 12pt; margin: 1.3em 0 .4em; padding-bottom: .15em; border-bottom: 1px solid #aaa; }
dl.run { display: grid; grid-template-columns: max-content 1fr; gap: .1em 1.2em; margin: 0; }
dl.run dt { color: #555; }
dl.run dd { margin: 0; overflow-wrap: anywhere; }
p.summary { margin: 1em 0 0; padding: .5em .8em; border: 2px solid; border-radius: 4px;
            font-size: 12.5pt; font-weight: 600; }
table { width: 100%; border-collapse: collapse; }
th, td { padding: .3em .45em; text-align: left; vertical-align: top; border-bottom: 1px solid #ddd; }
th { font-size: 9pt; color: #444; border-bottom: 1.5px solid #888; }
.num { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
.terminals td:first-child { border-left: 5px solid transparent; font-weight: 600; }
.outcome { display: inline-block; padding: 0 .45em; border: 1px solid; border-radius: 3px;
           font-weight: 600; }
.details, .file { overflow-wrap: anywhere; }
.details div + div { margin-top: .15em; }
.digest { font: 8pt "DejaVu Sans Mono", Consolas, monospace; color: #444; }
.ok .outcome, p.summary.ok { background: #e2f3e5; color: #11561f; border-color: #2e8b43; }
.uncertain .outcome, p.summary.uncertain { background: #fff3d4; color: #6b4200; border-color: #c98a00; }
.failed .outcome, p.summary.failed { background: #fde6e6; color: #8f1717; border-color: #c53030; }
.idle .outcome { background: #ececec; color: #3b3b3b; border-color: #888; }
tr.ok td:first-child { border-left-color: #2e8b43; }
tr.uncertain td:first-child { border-left-color: #c98a00; }
tr.failed td:first-child { border-left-color: #c53030; }
tr.idle td:first-child { border-left-color: #888; }
svg.wave { display: block; width: 46mm; height: 10mm; }
svg.wave path { fill: #2f66a3; }
svg.wave line { stroke: #9a9a9a; stroke-width: .6; }
.empty { color: #666; font-style: italic; }
@page { size: A4; margin: 14mm 12mm; }
@media print {
  body { max-width: none; margin: 0; padding: 0; font-size: 9.5pt; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
  tr { break-inside: avoid; }
  h2 { break-after: avoid; }
  thead { display: table-header-group; }
}
)css";

}  // namespace tavctl
