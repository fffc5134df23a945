// Tests of the Integer BASIC completions (to come with its Part).
