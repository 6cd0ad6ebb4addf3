-- The trophy for a level won with five seconds or less on the clock (shown on every such win).
ReadFile('scripts/lib_trophy.lua')
TrophyDialog { image = 'tropheys/punctuation', name = 'trophyname_punctuation', text = 'TrophyPunctuation' }
