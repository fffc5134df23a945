// Tests of the Integer BASIC for next (to come with its Part).
