-- The tutorial page about the goal panel, shown once per player.
ReadFile('scripts/lib_tutorial.lua')
TutorialPage('panel')
