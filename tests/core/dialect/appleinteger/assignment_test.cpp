// Tests of the Integer BASIC assignment (to come with its Part).
