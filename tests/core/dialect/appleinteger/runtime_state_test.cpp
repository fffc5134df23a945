// Tests of the Integer BASIC runtime state (to come with its Part).
