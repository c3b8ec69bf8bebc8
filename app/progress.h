#pragma once
// Opens the first collection at start: the resumed game, else "qv.txz".
void openFirstCollection();
