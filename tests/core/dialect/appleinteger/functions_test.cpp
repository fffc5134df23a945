// Tests of the Integer BASIC functions (to come with its Part).
