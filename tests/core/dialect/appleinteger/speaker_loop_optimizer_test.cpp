// Tests of the Integer BASIC speaker loop optimizer (to come with its Part).
