-- The tutorial page about dragging balls, shown once per player.
ReadFile('scripts/lib_tutorial.lua')
TutorialPage('ball')
