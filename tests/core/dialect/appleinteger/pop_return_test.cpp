// Tests of the Integer BASIC pop return (to come with its Part).
