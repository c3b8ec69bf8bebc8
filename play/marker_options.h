#pragma once
// The two marker options of clicks (reach markers, push-target markers) and box numbers.
void cmdEnableReachMarkers();
void cmdEnablePushTargetMarkers();
void cmdDisableMarkers();
void cmdToggleBoxNumbers();
// Removes the markers of the last click from gameArea, as every keyed step does first.
void clearClickMarkers();
