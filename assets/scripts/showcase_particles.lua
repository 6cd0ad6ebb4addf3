-- Showcase of the game's particle effects over the title backdrop: stars spinning out of popped balls (left),
-- click sparks (middle) and a circling shine trail (right), on a fixed timetable; clicks add sparks and stars.
MakeDialog {
    Bitmap { name = 'backdrop', image = 'backgrounds/title', x = 0, y = 0 },
    ParticleShowcase { name = 'particles', x = 0, y = 0, w = 800, h = 600 },
}
