#pragma once
// The monthly competition: its levels downloaded and opened, its submission
// lists shown, over the HTTP client.
#include <string>

#include "online/http_client.h"
#include "platform/ui.h"

// The competition site and the results site: scheme and host, no trailing
// "/"; settings read when the main window was created (app/settings.h).
std::string competitionSiteAddress();
std::string resultsSiteAddress();

// One exchange with a competition site. While it runs the competition
// commands are disabled, so no second request starts beside it. The reply's
// body comes back in GBK, read by the character set it declares; a reply
// that cannot be read so is a failed exchange.
HttpResult competitionExchange(const HttpCall& call);
// True (and nothing else happens) while an exchange runs.
bool competitionRequestRunning();

void cmdShowCompetitionIntro();
// The main (extra = false) or the extra level: downloaded into the run
// directory's "xsb" folder and opened; the competition's times when none runs.
void cmdLoadCompetitionLevel(bool extra);
void cmdShowCompetitionSubmissions();

// The game path of "比赛主关.xsb" or "比赛副关.xsb".
std::string competitionLevelPath(bool extra);

void bindCompetitionCommands(ui::WindowId mainWindow);
