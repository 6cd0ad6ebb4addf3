-- The price tables of the bonus store, one per bonus and grade: the store sells from them and the map's store
-- entry glitters when the player's money reaches the next grade on offer. "bought" is set by the store.
-- Why these prices: see the header of store.lua.
Bomb_1 = { price = 300, bought = false }
Bomb_2 = { price = 600, bought = false }
Bomb_3 = { price = 950, bought = false }
Delimeter_1 = { price = 350, bought = false }
Delimeter_2 = { price = 650, bought = false }
Delimeter_3 = { price = 1000, bought = false }
ColorReleaser_1 = { price = 400, bought = false }
ColorReleaser_2 = { price = 700, bought = false }
ColorReleaser_3 = { price = 1100, bought = false }
Paint_1 = { price = 350, bought = false }
Paint_2 = { price = 650, bought = false }
Paint_3 = { price = 1000, bought = false }
Match2_1 = { price = 450, bought = false }
Match2_2 = { price = 800, bought = false }
Match2_3 = { price = 1200, bought = false }
