// Tests of the Integer BASIC text screen (to come with its Part).
