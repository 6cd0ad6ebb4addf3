-- The trophy for 1,000,000 points.
ReadFile('scripts/lib_trophy.lua')
TrophyDialog { image = 'tropheys/100000', name = 'trophyname_100', text = 'Trophy100' }
