// Tests of the Integer BASIC dim (to come with its Part).
