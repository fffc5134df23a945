// Tests of the Integer BASIC load (to come with its Part).
