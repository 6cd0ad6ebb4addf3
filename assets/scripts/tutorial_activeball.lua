-- The tutorial page about the active ball, shown once per player.
ReadFile('scripts/lib_tutorial.lua')
TutorialPage('activeball')
