// Tests of the Integer BASIC extension commands (to come with its Part).
