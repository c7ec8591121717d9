#pragma once

#include <string>
#include <string_view>

namespace platform {

// Text a file supplied (a name, a token, a line) as a message shows it:
// printable ASCII as it stands and every other byte as \xHH, so that nothing
// a file holds can drive the terminal (an escape sequence, a bell, a carriage
// return) or break the message's line. Text already shown so comes out the
// same.
std::string ShownText(std::string_view text);

// ShownText of each line of a message of several lines; its line breaks stay.
std::string ShownLines(std::string_view text);

// Writes `line` and a line break to stderr the first time the run reports
// that very line: a file read at every visit of a screen or at every device
// reset says what is wrong with it once.
void ReportOnce(const std::string& line);

// Forgets the lines reported, as the start-up leaves them.
void ResetReports();

}  // namespace platform
