-- The tutorial page about the bonus panel, shown once per player.
ReadFile('scripts/lib_tutorial.lua')
TutorialPage('bonuspanel')
