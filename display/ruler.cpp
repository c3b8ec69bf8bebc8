#include "display/ruler.h"

#include "app/globals.h"
#include "app/settings.h"

void cmdRulerOn() {
    G().display.rulerOn = 1;
    updateSettingsKey("mapon", "1");
}

void cmdRulerOff() {
    G().display.rulerOn = 0;
    updateSettingsKey("mapon", "0");
}

void createRulerLabels() {}

void placeRulerLabels() {}
