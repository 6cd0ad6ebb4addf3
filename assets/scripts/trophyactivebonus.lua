-- The trophy for fifteen bonuses used in one level.
ReadFile('scripts/lib_trophy.lua')
TrophyDialog { image = 'tropheys/activebonus', name = 'trophyname_activebonus', text = 'TrophyActiveBonus' }
