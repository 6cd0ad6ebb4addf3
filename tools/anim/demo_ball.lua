-- The showcase ball: fades in while its band turns once, rests for twenty seconds, then turns for ever.
function DoAnim()
    setAlpha(0)
    delay(40)
    fadein(8)
    frames{1,2,3,4,5,6,7,8}
    pause(20000)
    delay(80)
    while true do
        frames{1,2,3,4,5,6,7,8}
    end
end
