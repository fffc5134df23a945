// Tests of the Integer BASIC direct (to come with its Part).
