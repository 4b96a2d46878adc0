// Which of the usual serial device names exist right now.
#pragma once

#include <string>
#include <vector>

// The candidates that exist as files, in the candidates' order, as given.
std::vector<std::string> ExistingPorts(const std::vector<std::string>& candidates);
