// Tests of the Integer BASIC keyword table (to come with its Part).
