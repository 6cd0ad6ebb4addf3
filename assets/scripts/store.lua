-- The bonus store, opened from the map over the map: five bonuses in three grades each, unlocked one after
-- the other (bomb, delimeter, colour releaser, paint, match two). The map sets gMoney to the player's money
-- before it opens this file; the store takes a price off gMoney and then calls BuyBonus, which saves gMoney
-- and the new grade. Only what the player can afford has a live buy button.
--
-- Prices. A won level pays in two parts: the level's own cash (its "cash" in levels.xml: 25 on the first two
-- levels, rising by 5 every two levels to 50 on levels 10 and 11) and, on the statistics page, 3 cash for every
-- 2 seconds left on the clock. The first three levels give 120, 120 and 130 seconds. A player who clears them
-- well keeps 60 to 85 seconds (35 to 55 seconds of play at about five seconds of thought per move), which the
-- statistics page turns into 90 to 130 cash: a good level brings 115 to 155, the first two 230 to 295 and the
-- first three 345 to 440. So the first bomb grade costs 300: every good player buys it after the third level
-- and not before (the very quickest are a few coins short after two), while one who scrapes through with 20
-- or 30 seconds left (55 to 75 a level) needs five or six. Each bonus unlocks the next, which costs a little
-- more at grade 1, so that every few levels offer something new. Grades 2 and 3 cost about twice and three
-- times grade 1. Later levels run up to five minutes and pay 200 to 300 when played well, so forty-four good
-- levels bring about 10,000, close to the 10,500 of all fifteen grades: a quick player owns nearly everything
-- by the end, the others choose.
--
-- The price tables themselves (Bomb_1 … Match2_3) live in storeprices.lua, which the map reads too: its store
-- entry glitters when the money reaches the next grade on offer.
ReadFile('scripts/storeprices.lua')

ReadFile('scripts/lib_front.lua')

local kInk = Color(74, 42, 30)
local kGrey = Color(150, 132, 118)
local kTopGrade = 3
local kRowTop = 88
local kRowStep = 86

-- In the order of the unlock chain; "description" makes the description label with the grade.
local kBonuses = {
    { id = 'bomb', prices = 'Bomb', description = 'bomb_description_' },
    { id = 'delimeter', prices = 'Delimeter', description = 'delim_description_' },
    { id = 'colorreleaser', prices = 'ColorReleaser', description = 'color_description_' },
    { id = 'paint', prices = 'Paint', description = 'paint_description_' },
    { id = 'match2', prices = 'Match2', description = 'match2_description_' },
}

local function Money()
    return math.floor(tonumber(gMoney) or 0)
end

local function PriceTable(bonus, grade)
    return _G[bonus.prices .. '_' .. grade]
end

-- The grade bought so far, from the "bought" flags the store window set.
local function Grade(bonus)
    local grade = 0
    for i = 1, kTopGrade do
        local t = PriceTable(bonus, i)
        if t and t.bought then
            grade = i
        end
    end
    return grade
end

-- Shows money, icons, descriptions, prices and which buy buttons are live.
local function Refresh()
    SetLabel('money', GetString('store_money', tostring(Money())))
    local before = kTopGrade
    local lockedShown = false
    for _, bonus in ipairs(kBonuses) do
        local id = bonus.id
        local grade = Grade(bonus)
        EnableWindow('bonus_' .. id, before >= 1)
        -- Only the next bonus in the chain shows as a locked shelf; the ones after it stay out of sight.
        EnableWindow('locked_' .. id, before == 0 and not lockedShown)
        lockedShown = lockedShown or before == 0
        for i = 0, kTopGrade do
            EnableWindow('icon_' .. id .. '_' .. i, i == grade)
        end
        if grade >= kTopGrade then
            SetText('descr_' .. id, 'bonus_max')
            SetLabel('price_' .. id, GetString('store_price_max'))
            EnableWindow('btnbuy_' .. id, false)
        else
            local price = PriceTable(bonus, grade + 1).price
            SetText('descr_' .. id, bonus.description .. (grade + 1))
            SetLabel('price_' .. id, GetString('store_price', tostring(price)))
            EnableWindow('btnbuy_' .. id, Money() >= price)
        end
        before = grade
    end
end

-- Takes the next grade's price off the money and reports the purchase; refused when it is out of reach.
local function Buy(bonus)
    local grade = Grade(bonus)
    if grade >= kTopGrade then
        return
    end
    local t = PriceTable(bonus, grade + 1)
    if Money() < t.price then
        return
    end
    gMoney = Money() - t.price
    t.bought = true
    BuyBonus(bonus.id)
    Refresh()
end

-- One shelf: the grade icons stacked in one place, name, description, price, and a greyed button under the
-- live one, seen when the live one is off.
local function Shelf(index, bonus)
    local id = bonus.id
    local icon = 'store/' .. id .. '_'
    return Window { name = 'bonus_' .. id, x = 30, y = kRowTop + (index - 1) * kRowStep, w = 700, h = 84,
        Bitmap { name = 'shelf_' .. id, image = 'store/row', x = 0, y = 0 },
        Bitmap { name = 'icon_' .. id .. '_0', image = icon .. 0, x = 10, y = 6 },
        Bitmap { name = 'icon_' .. id .. '_1', image = icon .. 1, x = 10, y = 6 },
        Bitmap { name = 'icon_' .. id .. '_2', image = icon .. 2, x = 10, y = 6 },
        Bitmap { name = 'icon_' .. id .. '_3', image = icon .. 3, x = 10, y = 6 },
        Text { name = 'name_' .. id, label = 'store_' .. id, font = { 'fonts/bold.mvec', 21, kInk },
               x = 96, y = 8, w = 380, h = 28 },
        Text { name = 'descr_' .. id, label = '#', font = { 'fonts/regular.mvec', 16, kInk },
               x = 96, y = 36, w = 420, h = 44 },
        Text { name = 'price_' .. id, label = '#', font = { 'fonts/bold.mvec', 17, kInk },
               x = 540, y = 6, w = 140, h = 24, flags = kHAlignCenter },
        Bitmap { name = 'btnoff_' .. id, image = 'ui/small_disabled', x = 540, y = 34,
            Text { name = 'btnoff_label_' .. id, label = 'store_buy', font = { 'fonts/bold.mvec', 18, kGrey },
                   x = 0, y = 0, w = 140, h = 40, flags = kHAlignCenter + kVAlignCenter } },
        FrontButton('btnbuy_' .. id, 'store_buy', 540, 34, function() Buy(bonus) end, kFrontSmallLooks, 140, 40, 18),
    }
end

-- Where a bonus will be once the one before it is bought: a faint shelf saying what unlocks it.
local function LockedShelf(index, bonus, previous)
    local icon = 'store/' .. bonus.id .. '_0'
    return Window { name = 'locked_' .. bonus.id, x = 30, y = kRowTop + (index - 1) * kRowStep, w = 700, h = 84,
        Bitmap { name = 'lockedshelf_' .. bonus.id, image = 'store/row', x = 0, y = 0, alpha = 0.5 },
        Bitmap { name = 'lockedicon_' .. bonus.id, image = icon, x = 10, y = 6, alpha = 0.5 },
        Text { name = 'lockedtext_' .. bonus.id, label = '#' .. GetString('store_locked', GetString('store_' .. previous.id)),
               font = { 'fonts/regular.mvec', 18, kGrey }, x = 96, y = 0, w = 560, h = 84, flags = kVAlignCenter },
    }
end

local shelves = {}
for i, bonus in ipairs(kBonuses) do
    shelves[i] = Shelf(i, bonus)
end
local lockedShelves = {}
for i = 2, table.getn(kBonuses) do
    lockedShelves[i - 1] = LockedShelf(i, kBonuses[i], kBonuses[i - 1])
end

MakeDialog {
    BonusStore { name = 'store', x = 0, y = 0, w = 800, h = 600,
        Bitmap { name = 'veil', image = 'game/backclouds', x = 0, y = 0, alpha = 0.85 },
        Bitmap { name = 'panel', image = 'store/panel', x = 20, y = 20 },
        Text { name = 'title', label = 'store_title', font = { 'fonts/bold.mvec', 26, kFrontWhite },
               x = 250, y = 38, w = 300, h = 44, flags = kHAlignCenter + kVAlignCenter },
        lockedShelves[1], lockedShelves[2], lockedShelves[3], lockedShelves[4],
        shelves[1], shelves[2], shelves[3], shelves[4], shelves[5],
        Text { name = 'money', label = '#', font = { 'fonts/bold.mvec', 22, kInk },
               x = 60, y = 520, w = 400, h = 52, flags = kVAlignCenter },
        FrontButton('back', 'store_back', 520, 520, function() CloseWindow() end, kFrontGreenLooks, 200, 52, 20,
                    { default = true, cancel = true }),
    },
}
Refresh()
