// Tests of the Integer BASIC line parser (to come with its Part).
