// Tests of the Integer BASIC dos hook (to come with its Part).
