-- The trophy for a combo of five.
ReadFile('scripts/lib_trophy.lua')
TrophyDialog { image = 'tropheys/combo5', name = 'trophyname_combo5', text = 'Trophy5Combo' }
