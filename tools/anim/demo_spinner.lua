-- The showcase spinner: one quick turn, a rest of twenty seconds on its last frame, then it spins for ever.
function DoAnim()
    delay(25)
    frames{1,2,3,4,5,6,7,8,9,10,11,12}
    pause(20000)
    delay(60)
    while true do
        frames{1,2,3,4,5,6,7,8,9,10,11,12}
    end
end
