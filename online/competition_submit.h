#pragma once
// The answer submission window: an answer with the entrant's name, country
// or region and e-mail address posted to the results site. The name and the
// address are sent and nothing else: never logged, never stored.
#include <string>

// The two-letter code of combo entry 0 to 17; "" for any other index.
std::string countryCodeAt(int index);
constexpr int kCountryCount = 18;

// The form body: "nickname", "country", "email" and "lurd", each value's GBK
// bytes percent-encoded, so "&" or "=" in a value never splits a field.
std::string submitFormBody(const std::string& name, const std::string& country, const std::string& email,
                           const std::string& answer);

enum class SubmitVerdict { NotStarted, NotCorrect, Accepted };
// What the results site's reply says (searched with case).
SubmitVerdict submitVerdictOf(const std::string& reply);

// The menu command: the window, modally.
void cmdOpenCompetitionSubmit();
