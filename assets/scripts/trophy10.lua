-- The trophy for 100,000 points.
ReadFile('scripts/lib_trophy.lua')
TrophyDialog { image = 'tropheys/10000', name = 'trophyname_10', text = 'Trophy10' }
