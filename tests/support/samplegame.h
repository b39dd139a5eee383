#pragma once

struct GameState;

// Fills the state with a game under way, so that every window has something to show: three
// players (Ann, Bert, Carla) in round 5, Bert's turn with four categories used, totals for
// the summary and three high score entries. The high score folder stays as it was.
void fillSampleGame(GameState &state);

struct GameReview;

// The review of a finished game of the sample's players: Ann played best, Bert lost points
// on three choices, Carla's card was left unfull by New Game after seven turns.
GameReview sampleReview();
