-- The tutorial page about the clock, shown once per player.
ReadFile('scripts/lib_tutorial.lua')
TutorialPage('time')
