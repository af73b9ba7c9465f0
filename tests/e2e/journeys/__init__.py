"""The journeys, one file per area of the program. Each journey is a function taking the session,
registered by @journey (kavrel_e2e); the runner, tests/e2e/journeys.py, loads every file here."""
