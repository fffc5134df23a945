// Tests of the Integer BASIC expression (to come with its Part).
