#include "app/desktop_open.h"

#include "app/globals.h"
#include "platform/process.h"
#include "platform/ui.h"

void openWithDesktopOrTell(const std::string& gamePathOrAddress, const PlayerMessage& failure) {
    if (!proc::openWithDesktop(gamePathOrAddress) && ui::isVisible(G().mainWindow, "")) showPlayerMessage(failure);
}
