// Tests of the Integer BASIC program image (to come with its Part).
