// Where the minimised dialog draws its icon: centred in the client area, an
// odd spare pixel going to the left (or top) margin.
#pragma once

// Offset of an item of size `inner` centred in `outer`, rounded up when the
// spare room is odd; signed division, so a larger item gets a negative offset.
constexpr int CentredIconOffset(int outer, int inner) { return (outer - inner + 1) / 2; }
