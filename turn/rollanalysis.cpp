#include "turn/rollanalysis.h"

// Placeholder until the analysis is written.
void AnalyzeRoll(const std::array<QString, 5> &, PotentialScores &) { }
