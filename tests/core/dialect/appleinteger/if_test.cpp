// Tests of the Integer BASIC if (to come with its Part).
