// Tests of the Integer BASIC tokenizer (to come with its Part).
