// Building all content behind the loading screen.
#pragma once

// The fixed build sequence; returns when the loading outro has ended.
void RunPrecalc();
