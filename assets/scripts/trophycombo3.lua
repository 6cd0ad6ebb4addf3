-- The trophy for a combo of three.
ReadFile('scripts/lib_trophy.lua')
TrophyDialog { image = 'tropheys/combo3', name = 'trophyname_combo3', text = 'Trophy3Combo' }
