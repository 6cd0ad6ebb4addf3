-- The trophy for 500 action points collected.
ReadFile('scripts/lib_trophy.lua')
TrophyDialog { image = 'tropheys/500ap', name = 'trophyname_500ap', text = 'Trophy500AP' }
